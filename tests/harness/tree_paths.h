// The paths of this build tree that the test programs read. They stand in
// a source that the build generates for the tree (tree_paths.cpp), not in
// the programs' compile commands: so those commands hold no path of the
// tree, and ccache compiles each program once for all the clones of the
// break register, which differ in their paths alone.
#ifndef TREE_PATHS_H
#define TREE_PATHS_H

namespace sample_test {

extern const char builtProgram[]; // the program that the tests run
extern const char skipRecord[];   // where a skip's reason is recorded
extern const char manPage[];      // the man page, as configure made it

} // namespace sample_test

#endif
