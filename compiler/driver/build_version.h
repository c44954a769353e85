#pragma once
// The version of this build of the compiler: the source tree's commit, with
// "-dirty" when it had changes, as the build saw it.
const char* BuildVersion();
