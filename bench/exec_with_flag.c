/*
 * exec_with_flag FILE PROGRAM: runs PROGRAM with the contents of FILE as
 * its only argument. A 131071-byte flag leaves no room in hyperfine's own
 * argument for the command around it, so hyperfine runs this instead.
 */

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

static char flag[131072];

int main(int argc, char *argv[])
{
	ssize_t length;
	int fd;

	if (argc != 3) {
		fputs("usage: exec_with_flag FILE PROGRAM\n", stderr);
		return 2;
	}
	fd = open(argv[1], O_RDONLY);
	if (fd == -1 || (length = read(fd, flag, sizeof(flag) - 1)) == -1) {
		perror(argv[1]);
		return 2;
	}
	flag[length] = '\0';
	execl(argv[2], argv[2], flag, (char *)NULL);
	perror(argv[2]);
	return 2;
}
