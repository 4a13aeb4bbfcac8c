#!/usr/bin/perl
# Fails when a .cpp of the game spells a name platform/safeguards.h poisons.
# The poison itself only works where each .cpp is compiled on its own: a
# batched build (QV_UNITY_BUILD) leaves it out, because the next file of a
# batch includes system headers after it. This check keeps the rule in every
# build.
#   perl poisoned_names.pl <safeguards.h> <folder>
# The same files count as for safeguards_last.cmake: every .cpp under the
# folder but the tests and build folders. Comments and string and character
# literals are skipped, as the compiler skips them, and so are the include
# lines (a header's file name is no call).
use strict;
use warnings;
use File::Find;

my ($header, $root) = @ARGV;
die "usage: poisoned_names.pl <safeguards.h> <folder>\n" unless defined $root;

# The names come from the header, so the two never drift apart.
open(my $h, '<', $header) or die "poisoned_names: $header: $!\n";
my @names = map { /^#pragma GCC poison\s+(.*)$/ ? split(' ', $1) : () } <$h>;
close $h;
die "poisoned_names: no poisoned names in $header\n" unless @names;
my $name = join('|', map { quotemeta } @names);

my @sources;
find({ wanted => sub {
  if (-d $_ && $File::Find::name =~ m{^\Q$root\E/(tests|build[^/]*|\.git)$}) { $File::Find::prune = 1; return; }
  push @sources, $File::Find::name if /\.cpp$/ && -f $_;
}, no_chdir => 1 }, $root);

my @bad;
for my $source (sort @sources) {
  open(my $f, '<', $source) or die "poisoned_names: $source: $!\n";
  my $text = do { local $/; <$f> };
  close $f;
  next unless $text =~ /\b(?:$name)\b/;
  # Blank out comments and literals, leftmost first, as the lexer reads them
  # (a quote inside a comment, or // inside a string, is neither); keep their
  # line breaks so the line numbers stay right.
  $text =~ s{
      ^[ \t]*\#[ \t]*include[^\n]*
    | //(?:[^\n\\]|\\.)*
    | /\*.*?\*/
    | R"([^(\s]*)\(.*?\)\1"
    | "(?:[^"\\\n]|\\.)*"
    | (?<![0-9A-Fa-f])'(?:[^'\\\n]|\\.)*'
  }{ my $m = $&; $m =~ tr/\n//cd; " $m" }gmsex;
  my $line = 0;
  for (split /\n/, $text, -1) {
    ++$line;
    push @bad, substr($source, length($root) + 1) . ":$line: $1" while /\b($name)\b/g;
  }
}
if (@bad) {
  print STDERR "names platform/safeguards.h forbids (use the project's own, see the header):\n  ",
    join("\n  ", @bad), "\n";
  exit 1;
}
