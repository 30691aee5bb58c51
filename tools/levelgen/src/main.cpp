/*
 * Passes the command line, program name included, and the standard streams to Cli::run, whose
 * result becomes the exit status.
 */
#include "Cli.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    return levelgen::Cli::run(args, std::cout, std::cerr);
}
