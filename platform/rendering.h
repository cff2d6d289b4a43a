#pragma once

#include <QByteArray>

// How the window and its web pages are drawn, chosen once before the application object exists.
enum class Rendering {
    Gpu,      // through OpenGL: the window is made with the GPU surface web content needs
    Software, // by the processor, the web engine's own software compositor: no OpenGL is loaded
};

// What the choice rests on.
struct RenderingFacts
{
    QByteArray requested;          // ZOLANIK_RENDERING: "gpu", "software" or empty
    QByteArray quickBackend;       // QT_QUICK_BACKEND, Qt's own switch
    bool glForcedSoftware = false; // LIBGL_ALWAYS_SOFTWARE: Mesa told to render on the processor
    bool gpuDevice = false;        // a GPU render node this process may open
    bool directRendering = true;   // the X server lets clients render on the GPU (DRI3 or DRI2)
};

// Without a GPU that OpenGL can reach, OpenGL is itself emulated on the processor, which is slower,
// and heavier to load, than drawing in software from the start.
Rendering chooseRendering(const RenderingFacts &facts);

RenderingFacts gatherRenderingFacts();

// Sets up Qt for the choice; before the QApplication is made.
void applyRendering(Rendering rendering);

// The choice in force: Software once applied, or when the user asked Qt for it.
bool rendersInSoftware();
