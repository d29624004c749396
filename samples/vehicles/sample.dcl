<!SGML "ISO 8879:1986"
  -- Trevik sample: the reference concrete syntax with 8-bit characters and longer
     names, for checking the sample's documents with an outside parser. --
  CHARSET
    BASESET "ISO 646:1983//CHARSET International Reference Version (IRV)//ESC 2/5 4/0"
    DESCSET   0   9 UNUSED
              9   2   9
             11   2 UNUSED
             13   1  13
             14  18 UNUSED
             32  95  32
            127   1 UNUSED
    BASESET "ISO Registration Number 100//CHARSET ECMA-94 Right Part of Latin Alphabet Nr. 1//ESC 2/13 4/1"
    DESCSET 128  32 UNUSED
            160  96  32
  CAPACITY SGMLREF
    TOTALCAP 2000000
    ENTCAP   2000000
    ENTCHCAP 2000000
    ELEMCAP  2000000
    GRPCAP   2000000
    EXGRPCAP 2000000
    EXNMCAP  2000000
    ATTCAP   2000000
    ATTCHCAP 2000000
    AVGRPCAP 2000000
    NOTCAP   2000000
    NOTCHCAP 2000000
    IDCAP    2000000
    IDREFCAP 2000000
    MAPCAP   2000000
    LKSETCAP 2000000
    LKNMCAP  2000000
  SCOPE DOCUMENT
  SYNTAX
    SHUNCHAR CONTROLS 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26
                      27 28 29 30 31 127
    BASESET "ISO 646:1983//CHARSET International Reference Version (IRV)//ESC 2/5 4/0"
    DESCSET 0 128 0
    FUNCTION RE 13
             RS 10
             SPACE 32
             TAB SEPCHAR 9
    NAMING LCNMSTRT ""
           UCNMSTRT ""
           LCNMCHAR "-."
           UCNMCHAR "-."
           NAMECASE GENERAL YES
                    ENTITY NO
    DELIM GENERAL SGMLREF
          SHORTREF SGMLREF
    NAMES SGMLREF
    QUANTITY SGMLREF
      ATTCNT   256
      GRPCNT   253
      GRPGTCNT 253
      LITLEN   65000
      NAMELEN  64
      TAGLVL   100
  FEATURES
    MINIMIZE DATATAG NO OMITTAG YES RANK NO SHORTTAG YES
    LINK SIMPLE NO IMPLICIT NO EXPLICIT NO
    OTHER CONCUR NO SUBDOC NO FORMAL YES
  APPINFO NONE>
