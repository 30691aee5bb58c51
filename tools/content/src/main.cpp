/*
 * Passes the arguments after the program name to `ContentCli::run`, whose result becomes the exit
 * status.
 */
#include "ContentCli.h"

#include <iostream>

int main(int argc, char** argv)
{
    return content::ContentCli::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
