// Whether the tests run in CI (CI=true, as CI sets it), where every tool and
// every right a test may need is there: a test that can't run there fails
// instead of being skipped.
#pragma once

bool running_in_ci();
