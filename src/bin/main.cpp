#include "bin/console.h"

int main(int argc, char** argv) { return tavelu::cli::console_main(tavelu::cli::CommandLine::from_main(argc, argv)); }
