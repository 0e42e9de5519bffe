# What reprotest varies between the release's two builds, and its check
# on a made-up build: everything that it can vary here but the user and
# group, which it cannot change here, and which
# Release.ArchiveIsTheSameWhoeverPacksTheTreeAndWhere varies.
set(reprotest_vary "--vary=+all,-user_group")
