#pragma once
// The version of this build of the compiler: the source tree's commit, with
// "-dirty" when it had changes, as the build saw it.
const char* BuildVersion();

// Where the compiler is described, for tools that show it (a URI; the
// build may name another).
const char* InformationUri();
