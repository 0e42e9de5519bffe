# sample::reproducible: builds at any time and from any directory give the
# same bytes. __DATE__, __TIME__ and __TIMESTAMP__ are errors, so that no
# clock reaches what is built. The later prefix map wins, which matters
# when the build tree lies inside the source tree.

include_guard(GLOBAL)

add_library(sample_reproducible INTERFACE)
add_library(sample::reproducible ALIAS sample_reproducible)
target_compile_options(sample_reproducible INTERFACE -Werror=date-time
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
