# The same job as sample, as a user might write it in Perl. bench/run puts
# the key text in place of @ENCRYPTION_KEY@ in a copy of this file.
use strict;
use warnings;

my $key = pack 'H*', scalar reverse '@ENCRYPTION_KEY@';
my $flag = $ARGV[0];
$flag ^= substr $key x (length($flag) / 16 + 1), 0, length $flag;
my $dir = $ENV{OUTPUT_DIR} // '.';
open my $output, '>:raw', "$dir/encrypted_output.txt" or die "$dir/encrypted_output.txt: $!\n";
print {$output} $flag or die "write: $!\n";
close $output or die "close: $!\n";
