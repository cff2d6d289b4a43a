// zolanik exactly as users start it, reporting when its main window is first painted.
#include "app/zolanikmain.h"
#include "bench/benchsupport.h"

int main(int argc, char **argv)
{
    reportFirstPaintThenQuit();
    return zolanikMain(argc, argv);
}
