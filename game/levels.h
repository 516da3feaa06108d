// The five level frame functions: one procedure and a table of differences.
#pragma once

void play_level_1();
void play_level_2();
void play_level_3();
void play_level_4();
void play_level_5();
