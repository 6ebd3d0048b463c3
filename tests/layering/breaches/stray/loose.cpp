// A folder in no layer.
int stray() { return 0; }
