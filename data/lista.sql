-- Every entry with its days to the next occurrence (dni) and years since its date (rocznica).
-- Of the generated occurrences of a cyclic reminder one is listed: the earliest from today on, or,
-- when all are past, the earliest. "Today" is the local date. The program appends a condition, a
-- search and an ORDER BY.
-- Today's values are computed once (kt_dzis). dni is the base query's expression; for a plain
-- "yyyy-mm-dd" date its anniversaries are built from the text, which gives the same day numbers as
-- date(data, "+n year") (29 February runs over into 1 March alike) at a fraction of the cost.
WITH kt_dzis AS MATERIALIZED (SELECT date("now","localtime") AS kt_d, JULIANDAY(date("now","localtime")) AS kt_t,
 strftime("%Y",date("now","localtime")) AS kt_y)
SELECT * FROM (SELECT id, opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp, data_dodania, usun, zapas1, zapas2,
 (CASE WHEN data GLOB "[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]" THEN
  (CASE WHEN JULIANDAY(data)-kt_t+0>0 THEN JULIANDAY(data)-kt_t+0
   WHEN JULIANDAY(kt_y||substr(data,5))-kt_t+1<0 THEN JULIANDAY((kt_y+1)||substr(data,5))-kt_t+0
   ELSE JULIANDAY(kt_y||substr(data,5))-kt_t+0
  END)
 ELSE
  (CASE WHEN (JULIANDAY(data)-kt_t+0>0) THEN
   JULIANDAY(data)-kt_t+0
  ELSE
   (CASE WHEN (((JULIANDAY(date(data,"+"||CAST(kt_y-strftime("%Y",data) as Text)||" year")))-kt_t+1)<0) THEN
    (JULIANDAY(date(data,"+"||CAST(kt_y-strftime("%Y",data)+1 as Text)||" year")))-kt_t+0
   ELSE
    (((JULIANDAY(date(data,"+"||CAST(kt_y-strftime("%Y",data) as Text)||" year")))-kt_t+0))
   END)
  END)
 END) AS dni,
 kt_y-strftime("%Y",data) AS rocznica
 FROM (SELECT * FROM zyga WHERE usun IS NOT "gen"
       UNION ALL
       SELECT * FROM zyga WHERE id IN (SELECT id FROM
        (SELECT id, MIN(CASE WHEN data >= (SELECT kt_d FROM kt_dzis) THEN "0"||data ELSE "1"||coalesce(data,"") END)
         FROM zyga WHERE usun = "gen" GROUP BY zapas2))),
  kt_dzis) AS lista
