-- Every entry with its days to the next occurrence (dni) and years since its date (rocznica),
-- every generated occurrence of cyclic reminders included. "Today" is the local date.
-- Today's values are computed once (kt_dzis). dni is the base query's expression; for a plain
-- "yyyy-mm-dd" date its anniversaries are built from the text, which gives the same day numbers as
-- date(data, "+n year") (29 February runs over into 1 March alike) at a fraction of the cost.
WITH kt_dzis AS MATERIALIZED (SELECT JULIANDAY(date("now","localtime")) AS kt_t,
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
 FROM zyga, kt_dzis) AS lista
