V1
EVENT Old
BLANK 320 200
WIPE 33
TEXT 10 10 "old" 22 2 5
BRUSH 1 1 a.iff 40 1 3
WIPE 99
TEXT 1 1 ""
END

%%INI%%
Loop script=0
Accurate pause=on
Show busy pointer=1
Font search path 1=F:a\b
Save script=""
