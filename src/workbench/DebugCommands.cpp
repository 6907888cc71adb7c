// The Debug commands: the syntax tree, punctuation and key word windows opened.

#include "model/GenerationState.h"
#include "workbench/Commands.h"
#include "workbench/DebugViews.h"
#include "workbench/GrammarApp.h"
#include "workbench/SymbolViews.h"
#include "workbench/SyntaxTreeView.h"

namespace bramol {

using namespace platform;

// ---- The application's handlers ----

void TGrammarApp::OpenSyntaxTreeView() {
  // The leading space of the kind text matters: the box joins it straight onto the grammar's name,
  // so CALC reads "CALC Syntax Tree Window".
  OpenDebugWindow(cmFindTreeWindow, " Syntax Tree Window",
                  [] { return std::make_unique<TSyntaxTreeWindow>(); });
}

void TGrammarApp::OpenPunctuationView() {
  // The maker may dereference CurrentGrammar because OpenDebugWindow calls it only after testing
  // that pointer for null.
  OpenDebugWindow(cmFindPunctWindow, " Ponctuation List Window",
                  [] { return std::make_unique<TPunctWindow>(*GenState().CurrentGrammar); });
}

void TGrammarApp::OpenKeyWordView() {
  OpenDebugWindow(cmFindKeyWordWindow, " Key Words Window",
                  [] { return std::make_unique<TKeyWordWindow>(*GenState().CurrentGrammar); });
}

} // namespace bramol
