#pragma once
// The source tree the build came from, for tests and for running straight from a build
// folder. Every file sees it through TRIFORM_SOURCE_DIR; its text is compiled in one
// generated file only, so a clone in another folder still reuses the compiler cache.
namespace tf {
const char* sourceTreeDir();
}
