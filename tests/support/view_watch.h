#pragma once
// What comes into the player's view: a map point (as records are drawn, at
// their centres) inside the play field and a small margin around it.

// Whether the map point is drawn inside the play field or within VIEW_MARGIN
// pixels of its edges.
bool IsInPlayView(double mapX, double mapY);
