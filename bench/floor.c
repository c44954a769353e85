/* The floor under a compile: one process that reads the source whole and
 * writes files of the sizes the compile writes, each as the compile writes
 * it. Whatever the compile spends beyond this, it spends compiling.
 *
 *     floor SOURCE [PATH SIZE HOW]...
 *
 * HOW: w written in place (the error list), r written under a temporary name
 * and renamed over the old file (the object), s the same but swapped with
 * the old file where the file system can (the label file and listing).
 * Exits 1 when anything fails. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char piece[65536];

static int read_whole(const char* path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return 0;
  off_t size = lseek(fd, 0, SEEK_END);
  char* text = malloc(size > 0 ? (size_t)size : 1);
  ssize_t got = pread(fd, text, (size_t)size, 0);
  close(fd);
  free(text);
  return got == size;
}

static int write_file(const char* path, long size, char how) {
  char temporary[4096];
  snprintf(temporary, sizeof temporary, how == 'w' ? "%s" : "%s.tmp~", path);
  int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 0;
  for (long left = size; left > 0; left -= (long)sizeof piece) {
    size_t n = left < (long)sizeof piece ? (size_t)left : sizeof piece;
    if (write(fd, piece, n) != (ssize_t)n) return close(fd), 0;
  }
  if (close(fd) != 0) return 0;
  if (how == 'w') return 1;
  if (how == 's' && renameat2(AT_FDCWD, temporary, AT_FDCWD, path, RENAME_EXCHANGE) == 0)
    return unlink(temporary) == 0;
  return rename(temporary, path) == 0;
}

int main(int argc, char** argv) {
  if (argc < 2 || (argc - 2) % 3 != 0) {
    fprintf(stderr, "usage: floor SOURCE [PATH SIZE HOW]...\n");
    return 2;
  }
  memset(piece, ' ', sizeof piece);
  if (!read_whole(argv[1])) return 1;
  for (int i = 2; i < argc; i += 3)
    if (!write_file(argv[i], atol(argv[i + 1]), argv[i + 2][0])) return 1;
  return 0;
}
