// Replaced by the console implementation.
