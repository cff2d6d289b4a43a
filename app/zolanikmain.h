#pragma once

// The whole program: preparation, entry routine, release. main() is only this.
int zolanikMain(int argc, char **argv);
