#pragma once
// The view tests' fixture: the shared test application on the headless terminal.

#include "../../support/ViewsFixture.h"

namespace platform::test {

using ViewsTest = TViewsFixture<TTestApp>;

} // namespace platform::test
