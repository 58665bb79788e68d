#pragma once
// The restart point: everything of a run rebuilt from the game data, after
// start-up and at every return to the title.
class Vizu_Scene;

// `firstLoad` is set by start-up, which has just loaded the databases: the
// first pass outside a test play does not load them again. Cleared here.
void RunRestartPoint(Vizu_Scene& scene, bool& firstLoad);
