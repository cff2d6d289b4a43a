/*
 * Hands the command line to zolanikMain() and returns its result as the exit code.
 */
#include "app/zolanikmain.h"

int main(int argc, char **argv)
{
    return zolanikMain(argc, argv);
}
