/*
 * Hands the arguments to runApplication and returns its exit status.
 */
#include "app/Application.h"

int main(int argc, char** argv) { return ocrelis::app::runApplication(argc, argv); }
