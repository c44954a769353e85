/* Times whole processes without a scripting language's own start-up and
 * bookkeeping in the measurement: each command is started with posix_spawn
 * and reaped with wait4, between two readings of CLOCK_MONOTONIC.
 *
 *     spawn-timer < COMMANDS
 *
 * COMMANDS: one command a line, its words separated by TAB characters, run
 * one after another in the order given, with standard input, output and
 * error on /dev/null. For each one line is printed:
 *
 *     WALL_MS CPU_MS PEAK_KB STATUS
 *
 * CPU_MS is the user and system time of the command and of the processes it
 * waited for; PEAK_KB their largest resident set (the spawner's own, about
 * 1 MB, is a floor under it: a child starts from its parent's mark); STATUS
 * the exit code, or 128 + the signal that ended it, or 127 when it could not
 * be started. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static double Milliseconds(const struct timespec* t) { return t->tv_sec * 1e3 + t->tv_nsec / 1e6; }

static double CpuMilliseconds(const struct rusage* r) {
  return (r->ru_utime.tv_sec + r->ru_stime.tv_sec) * 1e3 + (r->ru_utime.tv_usec + r->ru_stime.tv_usec) / 1e3;
}

/* Splits `line` in place at each TAB into at most `most` - 1 words. */
static int SplitWords(char* line, char** words, int most) {
  int n = 0;
  for (char* at = line; n < most - 1;) {
    words[n++] = at;
    char* tab = strchr(at, '\t');
    if (!tab) break;
    *tab = '\0';
    at = tab + 1;
  }
  words[n] = NULL;
  return n;
}

int main(void) {
  static char line[65536];
  char* words[1024];
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  while (fgets(line, sizeof line, stdin)) {
    line[strcspn(line, "\n")] = '\0';
    if (SplitWords(line, words, 1024) == 0 || words[0][0] == '\0') continue;
    struct timespec start, end;
    struct rusage usage;
    memset(&usage, 0, sizeof usage);
    int status = 0, code;
    pid_t pid;
    clock_gettime(CLOCK_MONOTONIC, &start);
    if (posix_spawnp(&pid, words[0], &quiet, NULL, words, environ) != 0) code = 127;
    else if (wait4(pid, &status, 0, &usage) != pid) code = 127;
    else code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    clock_gettime(CLOCK_MONOTONIC, &end);
    printf("%.4f %.4f %ld %d\n", Milliseconds(&end) - Milliseconds(&start), CpuMilliseconds(&usage),
           usage.ru_maxrss, code);
    fflush(stdout);
  }
  return 0;
}
