/* The floor under a compile: one process that reads the source whole and
 * writes files of the sizes the compile writes, each as the compile writes
 * it. Whatever the compile spends beyond this, it spends compiling.
 *
 *     floor SOURCE READ [PATH SIZE HOW]...
 *
 * READ: w the source read whole into a buffer of its size, p read in pieces
 * of 64 KiB into one buffer. HOW: w written from its start in place, as a
 * new file swapped in under the old one's name where the file system can
 * (the error list); r written under a temporary name and renamed over the
 * old file (the object); s the same but swapped with the old file where the
 * file system can (the label file and listing). Exits 1 when anything
 * fails. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char piece[65536];

static int read_source(const char* path, char how) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return 0;
  if (how == 'p') {
    ssize_t got;
    while ((got = read(fd, piece, sizeof piece)) > 0) {
    }
    close(fd);
    return got == 0;
  }
  off_t size = lseek(fd, 0, SEEK_END);
  char* text = malloc(size > 0 ? (size_t)size : 1);
  ssize_t got = pread(fd, text, (size_t)size, 0);
  close(fd);
  free(text);
  return got == size;
}

/* The error list's file: a new one swapped in under the old one's name, the
 * old one removed; opened in place where there is none to swap with. */
static int open_in_place(const char* path, const char* temporary) {
  int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd >= 0 && renameat2(AT_FDCWD, temporary, AT_FDCWD, path, RENAME_EXCHANGE) == 0) {
    unlink(temporary);
    return fd;
  }
  if (fd >= 0) close(fd), unlink(temporary);
  return open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

static int write_file(const char* path, long size, char how) {
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.tmp~", path);
  int fd = how == 'w' ? open_in_place(path, temporary) : open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
  if (argc < 3 || (argc - 3) % 3 != 0) {
    fprintf(stderr, "usage: floor SOURCE READ [PATH SIZE HOW]...\n");
    return 2;
  }
  if (!read_source(argv[1], argv[2][0])) return 1;
  memset(piece, ' ', sizeof piece);
  for (int i = 3; i < argc; i += 3)
    if (!write_file(argv[i], atol(argv[i + 1]), argv[i + 2][0])) return 1;
  return 0;
}
