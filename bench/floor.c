/*
 * The floor for sample's cost: the same job in C with plain system calls
 * and no C++ run time. It is compiled with the key text as KEY_TEXT and
 * linked statically.
 */

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#ifndef KEY_TEXT
#error "compile with -DKEY_TEXT='\"<32 hexadecimal digits>\"'"
#endif

static const char keyText[] = KEY_TEXT;

static unsigned char output[131072];
static char path[4096];

static int hexValue(char c)
{
	return c <= '9' ? c - '0' : c - 'a' + 10;
}

static int fail(const char *message)
{
	write(STDERR_FILENO, message, strlen(message));
	return 1;
}

int main(int argc, char *argv[])
{
	static const char fileName[] = "/encrypted_output.txt";
	unsigned char key[16];
	const char *dir, *flag;
	size_t dirLength, flagLength, i;
	int fd;

	if (argc != 2)
		return fail("Usage: floor <flag>\n");

	dir = getenv("OUTPUT_DIR");
	if (dir == NULL)
		dir = ".";
	dirLength = strlen(dir);
	if (dirLength + sizeof(fileName) > sizeof(path))
		return fail("Error opening output file.\n");
	memcpy(path, dir, dirLength);
	memcpy(path + dirLength, fileName, sizeof(fileName));

	/* Key byte k is read from the key text's characters 31 - 2k and 30 - 2k. */
	for (i = 0; i < 16; i++)
		key[i] = (unsigned char)(hexValue(keyText[31 - 2 * i]) << 4 |
		                         hexValue(keyText[30 - 2 * i]));

	flag = argv[1];
	flagLength = strlen(flag);
	if (flagLength > sizeof(output))
		return fail("flag too long\n");
	for (i = 0; i < flagLength; i++)
		output[i] = (unsigned char)flag[i] ^ key[i % 16];

	fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
	if (fd == -1)
		return fail("Error opening output file.\n");
	if (write(fd, output, flagLength) != (ssize_t)flagLength || close(fd) == -1)
		return fail("Error writing output file.\n");
	return 0;
}
