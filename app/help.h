// The explanation section: a topic menu and four pages of text.
#pragma once

void run_help();
