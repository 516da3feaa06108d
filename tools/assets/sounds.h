// Every sound the game loads from sounds/, one function each, and the step
// that writes them all. Each row X(id, ...) of the game's sound table
// (game/data_files.h) has its make_<id>() here.
#pragma once

#include <string>

#include "tools/assets/synth.h"

namespace assets {

// Music loops, seamless from end to start: the title march about half a
// minute, each level 60 to 90 seconds in two sections with a counter-melody.
Samples make_sp066();  // title: a stirring march
Samples make_lvl1();   // level 1: patrol, submarines below
Samples make_lvl2();   // level 2: the first air attack
Samples make_lvl3();   // level 3: battle at dusk
Samples make_lvl4();   // level 4: battle in the storm
Samples make_lvl5();   // level 5: the last stand

// Effects.
Samples make_exp1();        // a submarine or a plane blown up
Samples make_exp2();        // a heavy hit on the destroyer
Samples make_hweapon1();    // the deck gun
Samples make_sonar();       // a ping and its echo
Samples make_siren();       // air-raid siren
Samples make_engines();     // aircraft engines overhead
Samples make_wind();        // wind over the sea
Samples make_gameover();    // a short sombre jingle
Samples make_misscom1();    // a radio call from command
Samples make_take_cover();  // the battle-stations alarm

// Writes every sound into `sounds_dir` under the names the game loads; false
// (with a message on stderr) when a file cannot be written.
bool write_sounds(const std::string& sounds_dir);

}  // namespace assets
