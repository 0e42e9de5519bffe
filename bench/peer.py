# The same job as sample, as a user might write it in Python 3. bench/run
# puts the key text in place of @ENCRYPTION_KEY@ in a copy of this file.
import os
import sys

KEY_TEXT = "@ENCRYPTION_KEY@"

key = bytes.fromhex(KEY_TEXT[::-1])
flag = os.fsencode(sys.argv[1])
encrypted = bytes(byte ^ key[i % len(key)] for i, byte in enumerate(flag))
with open(os.environ.get("OUTPUT_DIR", ".") + "/encrypted_output.txt", "wb") as output:
    output.write(encrypted)
