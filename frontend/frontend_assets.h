// Loading the front-end screens' images through their load table
// (FrontendImageAssets in core/asset_table.h).
#pragma once

// Loads the image of the table entry for path: a whole image into handles[0],
// a sheet cut into its cells into handles[0..cells-1]. handles must have room
// for the entry's cells. Returns the number of cells, 0 for a path not in the table.
int LoadFrontendImage(const char* path, int* handles);
// Frees count handles and clears them.
void FreeFrontendImage(int* handles, int count);
