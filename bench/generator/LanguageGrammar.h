/*
 * Builds grammars as plain strings in memory; the caller decides whether to parse them or write
 * them out. LanguageGrammar first writes the names of the punctuation, then measures one sample
 * module to work out how many fit the wanted size, and appends that many texts from
 * LanguageModule. Modules are tied together only by the rule names LanguageGrammar passes in, so
 * each name passed must belong to a module that is also appended. ChainGrammar stands apart from
 * these two and shares only Letters with LanguageGrammar, which turns a number into the tail of a
 * rule name.
 */
#pragma once
// Grammars of two more shapes for measuring the generator.
//
// LanguageGrammar: a grammar shaped like a Pascal or Modula language (declarations, statements,
// expressions with precedence levels, lists), about 200 terminals: its key words and its
// punctuation. A bigger grammar repeats the language as nested modules with rules of their own
// (every rule name carries the module's letters) over the same terminals, so the terminals stay
// about 200 at any size, as in a real grammar.
//
// ChainGrammar: a number of rules, each calling the next; either each rule defined before the rule
// that uses it (users last) or the users first (top-down).

#include "tests/support/SyntheticGrammar.h"

#include <cstddef>
#include <string>

namespace bramol::bench {

// The standard procedures and functions a language of this kind knows by name, as key words.
inline const char* const StandardNames[] = {
    "ABS",      "ADR",       "ARCTAN",     "ASH",      "ASSERT",    "BITS",     "CAP",
    "CARDINAL", "CHR",       "COPY",       "COS",      "DEC",       "DISPOSE",  "ENTIER",
    "EOF",      "EOLN",      "EXCL",       "EXP",      "FLOAT",     "FLOOR",    "GET",
    "HALT",     "HIGH",      "INC",        "INCL",     "LEN",       "LN",       "LONG",
    "LOW",      "MAX",       "MIN",        "NEW",      "ODD",       "ORD",      "PACK",
    "PAGE",     "PRED",      "PUT",        "READ",     "READLN",    "RESET",    "REWRITE",
    "ROUND",    "SHORT",     "SIN",        "SIZE",     "SQR",       "SQRT",     "SUCC",
    "TRUNC",    "UNPACK",    "VAL",        "WRITE",    "WRITELN",   "ALLOCATE", "ASSIGN",
    "APPEND",   "BLOCKREAD", "BLOCKWRITE", "CLOSE",    "CONCAT",    "DELETE",   "ERASE",
    "FILEPOS",  "FILESIZE",  "FILLCHAR",   "FLUSH",    "FRAC",      "FREEMEM",  "GETMEM",
    "HI",       "INSERT",    "INT",        "IORESULT", "LENGTH",    "LO",       "MARK",
    "MEMAVAIL", "MOVE",      "PARAMCOUNT", "PARAMSTR", "PI",        "POS",      "PTR",
    "RANDOM",   "RANDOMIZE", "RELEASE",    "RENAME",   "SEEK",      "SEEKEOF",  "SEEKEOLN",
    "SEG",      "SIZEOF",    "STR",        "SWAP",     "TRUNCATE",  "UPCASE",   "OFS",
    "CSEG",     "DSEG",      "SSEG",       "SPTR",     "MAXAVAIL",  "EXIT",     "CHDIR",
    "MKDIR",    "RMDIR",     "GETDIR",     "ODDITY",   "SETTEXTBUF"};

// The rules of one module, with m at the end of each rule name so that two modules do not define
// the same rule. The arguments left and right are whole rule names of child modules, letters
// included, and an empty one leaves that child out. They are the only references that lead out of
// the module; a rule added here must get its name through r, or each module would define it again.
inline std::string LanguageModule(const std::string& m, const std::string& left,
                                  const std::string& right) {
  // Every rule of the module is its name and the module's letters.
  const auto r = [&](const char* name) { return std::string(name) + m; };
  std::string t;
  t += "@ module " + m + " @\n";
  // This rule runs on over the next statements and ends only at the period after block, so the two
  // optional child lines fall inside it. Each child follows a key word of its own, DEFINITION or
  // IMPLEMENTATION, which tells the two apart. Brackets in quotes are terminals, bare ones belong
  // to the grammar notation.
  t += r("module") + " = MODULE Ident [ '[' Number ']' ] ';' { " + r("import") + " }\n";
  if (!left.empty()) t += "    [ DEFINITION " + left + " ]\n";
  if (!right.empty()) t += "    [ IMPLEMENTATION " + right + " ]\n";
  t += "    " + r("block") + " Ident ';' .\n";
  t += r("import") + " = [ FROM Ident ] IMPORT " + r("identList") + " ';' .\n";
  t += r("identList") + " = Ident { ',' Ident } .\n";
  t += r("qualident") + " = Ident { '.' Ident } .\n";
  t += r("block") + " = { " + r("declaration") + " } [ BEGIN " + r("statementSeq") +
       " ] [ EXCEPT " + r("statementSeq") + " ] [ FINALLY " + r("statementSeq") + " ] END .\n";
  t += r("declaration") + " = CONST { " + r("constDecl") + " ';' }\n    | TYPE { " + r("typeDecl") +
       " ';' }\n    | VAR { " + r("varDecl") + " ';' }\n    | LABEL Number { ',' Number } ';'\n" +
       "    | " + r("procDecl") + " ';'\n    | " + r("moduleDecl") + " ';' .\n";
  // A module inside a block begins with LOCAL and goes back to this module's own block rule, so it
  // recurses within the module and does not use the children named by left and right.
  t += r("moduleDecl") + " = LOCAL MODULE Ident ';' [ EXPORT [ QUALIFIED ] " + r("identList") +
       " ';' ] " + r("block") + " Ident .\n";
  t += r("constDecl") + " = Ident '=' " + r("constExpr") + " .\n";
  t += r("typeDecl") + " = Ident '=' " + r("type") + " .\n";
  t += r("varDecl") + " = " + r("identList") + " ':' " + r("type") + " [ ABSOLUTE " +
       r("qualident") + " ] .\n";
  // The directive and the body are both optional, and the closing semicolon comes from the
  // declaration rule. So PROCEDURE p ; FORWARD ; fits: the heading with its semicolon, the
  // directive, no block, then the semicolon of declaration.
  t += r("procDecl") + " = " + r("procKind") + " Ident [ " + r("formalParams") + " ] [ ':' " +
       r("qualident") + " ] ';'\n    [ INLINE | FORWARD | " +
       "EXTERNAL | ASSEMBLER | INTERRUPT | FAR | NEAR | VIRTUAL ] [ " + r("block") + " Ident ] .\n";
  t += r("procKind") + " = PROCEDURE | FUNCTION | CONSTRUCTOR | DESTRUCTOR .\n";
  t += r("formalParams") + " = '(' [ " + r("fpSection") + " { ';' " + r("fpSection") +
       " } ] ')' .\n";
  t += r("fpSection") + " = [ VAR | CONST | OUT ] " + r("identList") + " ':' " + r("formalType") +
       " .\n";
  t += r("formalType") + " = { ARRAY OF } " + r("qualident") + " .\n";
  // The rule stays open until the period after STRING. A range without brackets can only begin
  // with a qualident here, while the bracketed range in simpleType takes a constExpr on both
  // sides.
  t += r("type") + " = " + r("qualident") + " [ '..' " + r("constExpr") + " ]\n";
  t += "    | " + r("enumeration") + "\n    | ARRAY " + r("simpleType") + " { ',' " +
       r("simpleType") + " } OF " + r("type") + "\n";
  t += "    | [ PACKED ] RECORD " + r("fieldListSeq") + " END\n    | SET OF " + r("simpleType") +
       "\n    | FILE [ OF " + r("type") + " ]\n    | POINTER TO " + r("type") + "\n    | '^' " +
       r("qualident") + "\n    | OBJECT [ '(' " + r("qualident") + " ')' ] " + r("fieldListSeq") +
       " END\n    | " + r("procType") + "\n    | STRING [ '[' " + r("constExpr") + " ']' ] .\n";
  t += r("simpleType") + " = " + r("qualident") + " | " + r("enumeration") + " | '[' " +
       r("constExpr") + " '..' " + r("constExpr") + " ']' .\n";
  t += r("enumeration") + " = '(' " + r("identList") + " ')' .\n";
  t += r("procType") + " = PROCTYPE [ '(' [ " + r("formalType") + " { ',' " + r("formalType") +
       " } ] ')' ] [ ':' " + r("qualident") + " ] .\n";
  t += r("fieldListSeq") + " = " + r("fieldList") + " { ';' " + r("fieldList") + " } .\n";
  // The whole body is optional, so a field list may be empty and a semicolon before END fits
  // fieldListSeq. The statement, variant and case rules use the same form.
  t += r("fieldList") + " = [ " + r("identList") + " ':' " + r("type") + "\n    | CASE Ident " +
       "':' " + r("qualident") + " OF " + r("variant") + " { '|' " + r("variant") + " }\n" +
       "    [ ELSE " + r("fieldListSeq") + " ] END ] .\n";
  t += r("variant") + " = [ " + r("caseLabels") + " ':' " + r("fieldListSeq") + " ] .\n";
  t += r("caseLabels") + " = " + r("constExpr") + " [ '..' " + r("constExpr") + " ] { ',' " +
       r("constExpr") + " [ '..' " + r("constExpr") + " ] } .\n";
  t += r("constExpr") + " = " + r("expression") + " .\n";
  t += r("statementSeq") + " = " + r("statement") + " { ';' " + r("statement") + " } .\n";
  // The bracket opened here is closed only after the ASM alternative, so all alternatives of the
  // statement lie inside one option and an empty statement is allowed. An alternative added later
  // must go before that closing bracket.
  t += r("statement") + " = [ " + r("designator") + " [ ':=' " + r("expression") + " | " +
       r("actualParams") + " ]\n";
  t += "    | " + r("standardCall") + " [ " + r("actualParams") + " ]\n";
  t += "    | IF " + r("expression") + " THEN " + r("statementSeq") + " { ELSIF " +
       r("expression") + " THEN " + r("statementSeq") + " }\n      [ ELSE " + r("statementSeq") +
       " ] END\n";
  t += "    | CASE " + r("expression") + " OF " + r("case") + " { '|' " + r("case") + " } [ ELSE " +
       r("statementSeq") + " ] END\n";
  t += "    | WHILE " + r("expression") + " DO " + r("statementSeq") + " END\n";
  t += "    | REPEAT " + r("statementSeq") + " UNTIL " + r("expression") + "\n";
  t += "    | FOR Ident ':=' " + r("expression") + " " + r("direction") + " " + r("expression") +
       " [ BY " + r("constExpr") + " ] DO " + r("statementSeq") + " END\n";
  t += "    | LOOP " + r("statementSeq") + " END\n    | WITH " + r("designator") + " DO " +
       r("statementSeq") + " END\n";
  t += "    | TRY " + r("statementSeq") + " EXCEPT " + r("statementSeq") + " END\n";
  t += "    | RAISE [ " + r("expression") + " ] | GOTO Number | RETURN [ " + r("expression") +
       " ] | BREAK | CONTINUE\n    | ASM { Number } END ] .\n";
  t += r("direction") + " = TO | DOWNTO .\n";
  t += r("case") + " = [ " + r("caseLabels") + " ':' " + r("statementSeq") + " ] .\n";
  t += r("standardCall") + " = ";
  // Joins the names as alternatives, eight to a line: nothing goes before name 0, a bar before
  // names 1 to 7, and a line break with a bar before name 8. The count comes from sizeof, which
  // works because StandardNames is an array and not a pointer.
  for (std::size_t i = 0; i < sizeof StandardNames / sizeof *StandardNames; ++i)
    t += std::string(i ? (i % 8 ? " | " : "\n      | ") : "") + StandardNames[i];
  t += " .\n";
  t += r("designator") + " = " + r("qualident") + " { '[' " + r("expList") + " ']' | '^' } .\n";
  t += r("expList") + " = " + r("expression") + " { ',' " + r("expression") + " } .\n";
  t += r("actualParams") + " = '(' [ " + r("expList") + " ] ')' .\n";
  // The lowest precedence level. The relation is an option and not a repetition, so a < b fits but
  // a < b < c needs parentheses, which lead back here through factor.
  t += r("expression") + " = " + r("simpleExpr") + " [ " + r("relation") + " " + r("simpleExpr") +
       " ] .\n";
  t += r("relation") + " = '=' | '#' | '<>' | '<' | '<=' | '>' | '>=' | IN | IS .\n";
  // The sign stands before the whole first term. In - a * b + c the term is a * b, since term
  // takes in the multiplying operators before addOp gets its turn.
  t += r("simpleExpr") + " = [ '+' | '-' ] " + r("term") + " { " + r("addOp") + " " + r("term") +
       " } .\n";
  t += r("addOp") + " = '+' | '-' | OR | XOR | ORELSE .\n";
  t += r("term") + " = " + r("factor") + " { " + r("mulOp") + " " + r("factor") + " } .\n";
  t += r("mulOp") + " = '*' | '/' | DIV | MOD | AND | '&' | SHL | SHR | ANDTHEN | REM .\n";
  t += r("factor") +
       " = Number | StringConst | CharConst | NIL | TRUE | FALSE | SELF | INHERITED " +
       "Ident\n    | " + r("set") + " | " + r("designator") + " [ " + r("actualParams") +
       " ]\n    | '(' " + r("expression") + " ')' | " + r("negation") + " " + r("factor") +
       " | '@' " + r("designator") + " .\n";
  t += r("negation") + " = NOT | '~' .\n";
  t += r("set") + " = '{' [ " + r("element") + " { ',' " + r("element") + " } ] '}' .\n";
  t += r("element") + " = " + r("expression") + " [ '..' " + r("expression") + " ] .\n";
  return t;
}

// About Bytes long (a module at least): modules in a binary tree of nesting, the first module
// the start rule.
inline std::string LanguageGrammar(std::size_t bytes) {
  // Each pair becomes a line such as '+' = Plus. and these lines come before the first rule. Every
  // quoted literal in LanguageModule has its entry here, so a new one there belongs in this table
  // too.
  static const char* const Punct[][2] = {
      {"+", "Plus"},   {"-", "Minus"},     {"*", "Times"},      {"/", "Slash"},
      {"(", "LParen"}, {")", "RParen"},    {"[", "LBracket"},   {"]", "RBracket"},
      {"{", "LBrace"}, {"}", "RBrace"},    {";", "Semicolon"},  {",", "Comma"},
      {"=", "Equal"},  {":", "Colon"},     {".", "Period"},     {"^", "Caret"},
      {"#", "Hash"},   {"<", "Less"},      {">", "Greater"},    {"&", "Ampersand"},
      {"~", "Tilde"},  {"|", "Bar"},       {"@", "At"},         {":=", "Becomes"},
      {"..", "Range"}, {"<>", "NotEqual"}, {"<=", "LessEqual"}, {">=", "GreaterEqual"}};
  std::string text = "@ a grammar shaped like a Pascal or Modula language @\n";
  for (const auto& p : Punct) text += "'" + std::string(p[0]) + "' = " + p[1] + ".\n";
  // The sample has both children and one-letter names. Modules without children come out shorter
  // and those with longer letters come out longer, which is why the final size is only near the
  // one asked for.
  const std::size_t perModule = LanguageModule("a", "modulea", "moduleb").size();
  // The comparison comes first because the subtraction is unsigned and would wrap for a small
  // size. Room for three and a half modules gives 3, and a size of 0 still gives 1.
  const std::size_t modules =
      bytes > text.size() + perModule ? (bytes - text.size()) / perModule : 1;
  for (std::size_t k = 0; k < modules; ++k) {
    // Numbers the tree like a binary heap: module k has the children 2k + 1 and 2k + 2, if they
    // exist. With 4 modules, module 0 names 1 and 2, module 1 names only 3, and modules 2 and 3
    // name none. So each module but the first is named exactly once.
    const std::string left = 2 * k + 1 < modules ? "module" + Letters(2 * k + 1) : "";
    const std::string right = 2 * k + 2 < modules ? "module" + Letters(2 * k + 2) : "";
    text += LanguageModule(Letters(k), left, right);
  }
  return text;
}

// Rules rules, rule k calling rule k + 1. UsersFirst: rule 0, the start rule, first, and so on down
// the chain. Otherwise the start rule (which calls rule 0) comes first, then the chain from its
// last rule back to rule 0, each rule defined before the rule that uses it.
inline std::string ChainGrammar(std::size_t rules, bool usersFirst) {
  // Key words repeat after 64 rules, so their number stays bounded however long the chain is: rule
  // 70 uses the same one as rule 6. The last rule calls nothing, which ends the chain.
  const auto rule = [&](std::size_t k) {
    std::string line = "c" + Letters(k) + " = Key" + Letters(k % 64);
    if (k + 1 < rules) line += " c" + Letters(k + 1);
    return line + " .\n";
  };
  std::string text = "@ a chain of rules @\n";
  // Rule 0 is written out as ca, so this line depends on Letters(0) being the letter a.
  if (!usersFirst) text += "chain = ca .\n";
  // With 3 rules the order is 0, 1, 2 for users first and 2, 1, 0 otherwise.
  for (std::size_t i = 0; i < rules; ++i) text += rule(usersFirst ? i : rules - 1 - i);
  return text;
}

} // namespace bramol::bench
