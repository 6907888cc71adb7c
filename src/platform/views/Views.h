#pragma once
// The view tree: TView, TGroup, frames, windows, scroll bars, scrollers, list viewers, desktop.
// Each part has a header of its own; this one brings them all.

#include "platform/views/DeskTop.h"
#include "platform/views/Scrolling.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
