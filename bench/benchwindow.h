#pragma once

#include "platform/application.h"

#include <memory>

// The main window as start-up builds it, its panes opening nothing, restored rather than maximised.
std::unique_ptr<Application> mainWindowWithoutPages();
