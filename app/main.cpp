/*
 * Hands the command line to runApp and returns its result.
 */
#include "app/App.h"

int main(int argc, char** argv) { return tf::runApp(argc, argv); }
