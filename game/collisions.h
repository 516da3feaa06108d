// The three collision passes: charges against submarines, shells against
// planes, and falling wrecks against the destroyer.
#pragma once

void check_charge_hits();
void check_shell_hits();
void check_ship_hits();
