// Bringing the platform up on the backend the options choose: the headless
// one or the window (in the browser, the window on the page's canvas).
#pragma once

namespace platform {

struct Options;
struct RunConfig;

// Brings the chosen backend up on `config`. Returns false, with one line on
// stderr, when the window backend has no display to open.
bool open(const RunConfig& config);
// The same on a configuration of `options` alone: the default settings, every
// file in the working directory.
bool open(const Options& options);

}  // namespace platform
