#pragma once

// What the keys of a browser do to the page a pane shows.
enum class PaneAction { ZoomIn, ZoomOut, ZoomReset, Reload, Back, Forward, Stop, Find };
