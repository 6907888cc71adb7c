Program CALC;
type TString80 = String[80];
     TSymbol  = (UnknownSymbol,
                   SymbPlus,
                   SymbMinus,
                   SymbLParen,
                   SymbRParen,
                   SymbSemi,
                   SymbBecomes,
                   SymbBEGIN,
                   SymbELSE,
                   SymbEND,
                   SymbIDENT,
                   SymbIF,
                   SymbNUMBER,
                   SymbPRINT,
                   SymbTHEN,
                   EndSymbol);
var TypeSymbole : TSymbol;

procedure ReadSymbol;
begin
end;

procedure PrintError(PError : string);
begin
end;

  procedure ProcessStat;

    procedure ProcessExpr;

      procedure ProcessTerm;
        begin {ProcessTerm}
        case TypeSymbole of
        SymbNUMBER: 
        begin
          {Read Symbol After NUMBER}
          ReadSymbol;
        end; {NUMBER}
        SymbIDENT: 
        begin
          {Read Symbol After IDENT}
          ReadSymbol;
        end; {IDENT}
        SymbLParen: 
        begin
          {Read Symbol After (}
          ReadSymbol;
          ProcessExpr;
          if SymbolType = SymbRParen then
          begin
            {Read Symbol After )}
            ReadSymbol;
          end {Process)}
          else PrintError(') Expected');
        end; {LParen}
        else Writeln('NUMBER ou IDENT ou LParen attendu');
        end; {Case}
        end; {ProcessTerm}

      procedure ProcessAddop;
        begin {ProcessAddop}
        if SymbolType = SymbPlus then
        begin
          {Read Symbol After +}
          ReadSymbol;
        end {Plus}
        else
        if SymbolType = SymbMinus then
        begin
          {Read Symbol After -}
          ReadSymbol;
        end {Minus}
        else PrintError('Plus ou Minus Expected');
        end; {ProcessAddop}

      begin {ProcessExpr}
      ProcessTerm;
      while SymbolType in [SymbPlus,SymbMinus] do
      begin
        ProcessAddop;
        ProcessTerm;
      end;
      end; {ProcessExpr}

    begin {ProcessStat}
    case TypeSymbole of
    SymbIDENT: 
    begin
      {Read Symbol After IDENT}
      ReadSymbol;
      if SymbolType = SymbBecomes then
      begin
        {Read Symbol After :=}
        ReadSymbol;
        ProcessExpr;
      end {Process:=}
      else PrintError(':= Expected');
    end; {IDENT}
    SymbPRINT: 
    begin
      {Read Symbol After PRINT}
      ReadSymbol;
      ProcessExpr;
    end; {PRINT}
    SymbIF: 
    begin
      {Read Symbol After IF}
      ReadSymbol;
      ProcessExpr;
      if SymbolType = SymbTHEN then
      begin
        {Read Symbol After THEN}
        ReadSymbol;
        ProcessStat;
        if SymbolType = SymbELSE then
        begin
          {Read Symbol After ELSE}
          ReadSymbol;
          ProcessStat;
        end; {ProcessELSE}
      end {ProcessTHEN}
      else PrintError('THEN Expected');
    end; {IF}
    else Writeln('IDENT ou PRINT ou IF attendu');
    end; {Case}
    end; {ProcessStat}

  begin {ProcessProg}
  ReadSymbol;
  if SymbolType = SymbBEGIN then
  begin
    {Read Symbol After BEGIN}
    ReadSymbol;
    ProcessStat;
    while SymbolType=SymbSemi do
    begin
      {Read Symbol After ;}
      ReadSymbol;
      ProcessStat;
    end;
    if SymbolType = SymbEND then
    begin
      {Read Symbol After END}
      ReadSymbol;
    end {ProcessEND}
    else PrintError('END Expected');
  end {ProcessBEGIN}
  else PrintError('BEGIN Expected');
  End.
