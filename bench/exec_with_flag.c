/*
 * exec_with_flag FILE PROGRAM [ARG...]: runs PROGRAM with the ARGs and then
 * the contents of FILE as its last argument, in an environment that holds
 * only OUTPUT_DIR, as this program's own environment has it. A 131071-byte
 * flag leaves no room in hyperfine's own argument for the command around
 * it, so hyperfine runs this instead; and the start-up cost of the program
 * measured grows with the size of its environment.
 */

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char flag[131072];
static char outputDir[4096 + sizeof("OUTPUT_DIR=")];

int main(int argc, char *argv[])
{
	char *args[64];
	char *env[] = {outputDir, NULL};
	const char *dir;
	ssize_t length;
	int fd, i;

	if (argc < 3 || argc > 3 + 60) {
		fputs("usage: exec_with_flag FILE PROGRAM [ARG...]\n", stderr);
		return 2;
	}
	dir = getenv("OUTPUT_DIR");
	if (dir == NULL || strlen(dir) > 4096) {
		fputs("exec_with_flag: OUTPUT_DIR is unset or too long\n", stderr);
		return 2;
	}
	strcpy(outputDir, "OUTPUT_DIR=");
	strcat(outputDir, dir);

	fd = open(argv[1], O_RDONLY | O_CLOEXEC);
	if (fd == -1 || (length = read(fd, flag, sizeof(flag) - 1)) == -1) {
		perror(argv[1]);
		return 2;
	}
	flag[length] = '\0';

	for (i = 2; i < argc; i++)
		args[i - 2] = argv[i];
	args[argc - 2] = flag;
	args[argc - 1] = NULL;
	execve(argv[2], args, env);
	perror(argv[2]);
	return 2;
}
