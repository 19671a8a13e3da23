// An empty source for a library whose folder has no source of its own yet.
