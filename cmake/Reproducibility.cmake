# sample_reproducible: builds from different directories give the same
# bytes. The later map wins, which matters when the build tree lies inside
# the source tree.

include_guard(GLOBAL)

add_library(sample_reproducible INTERFACE)
target_compile_options(sample_reproducible INTERFACE
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
