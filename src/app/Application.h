#pragma once

namespace ocrelis::app {

// The whole life of the application: start-up, main loop, application end.
int runApplication(int argc, char** argv);

}  // namespace ocrelis::app
