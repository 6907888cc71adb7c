#pragma once
// The file dialog tests' fixture: the shared test application on the headless terminal.

#include "../../support/ViewsFixture.h"

namespace platform::test {

using DialogTest = TViewsFixture<TTestApp>;

} // namespace platform::test
