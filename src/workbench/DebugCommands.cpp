// The Debug menu's commands. (To be filled in with the debug views.)

#include "workbench/GrammarApp.h"

namespace bramol {

void TGrammarApp::OpenSyntaxTreeView() {}
void TGrammarApp::OpenPunctuationView() {}
void TGrammarApp::OpenKeyWordView() {}
void RefreshDebugViews() {}

} // namespace bramol
