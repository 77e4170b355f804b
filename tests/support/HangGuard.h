#pragma once

// How long a test waits at most for what comes by itself (a window shown, a timer's work, another process,
// another copy's lock): a guard against a hang only, never what a test asserts, and so long that no loaded
// machine comes near it.
constexpr int HangGuardMs = 120000;
