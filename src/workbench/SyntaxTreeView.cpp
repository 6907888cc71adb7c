// The syntax tree view. (To be filled in.)
