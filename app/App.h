#pragma once

namespace tf {
/// Parses the command line and runs the game (or a store command). Returns the exit code.
int runApp(int argc, char** argv);
} // namespace tf
