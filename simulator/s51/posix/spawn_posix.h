#pragma once
// The one way this folder starts a program: posix_spawnp with the given
// file actions (destroyed here), never through a shell.
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

bool SpawnWithActions(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions, pid_t* pid);
