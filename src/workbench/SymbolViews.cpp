// The punctuation and key word views. (To be filled in.)
