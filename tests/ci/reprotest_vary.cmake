# How reprotest runs, for the release's two builds and its check on a
# made-up build. What it varies: everything that it can vary here but the
# user and group, which it cannot change here, and which
# Release.ArchiveIsTheSameWhoeverPacksTheTreeAndWhere varies.
set(reprotest_vary "--vary=+all,-user_group")

# require_reprotest(): finds reprotest, and what it shows a difference
# with and varies the file order and the time with, or skips. A macro, so
# that its skip ends the script that calls it.
macro(require_reprotest)
  require_program(REPROTEST reprotest reprotest)
  require_program(DIFFOSCOPE diffoscope diffoscope-minimal)
  require_program(DISORDERFS disorderfs disorderfs)
  require_program(FAKETIME faketime faketime)
endmacro()
