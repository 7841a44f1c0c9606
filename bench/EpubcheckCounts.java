// epubcheck's errors and warnings for many books from one Java start, for bench/corpus_bench.sh:
// a start of epubcheck costs seconds, a check in a running one a fraction of that.
// Reads one book path a line on standard input and answers each with "errors warnings" (fatal
// findings count as errors, every place a finding names once), or "- -" when the check failed.
// Usage: java -cp /usr/share/java/epubcheck.jar bench/EpubcheckCounts.java
import com.adobe.epubcheck.api.EPUBLocation;
import com.adobe.epubcheck.api.EpubCheck;
import com.adobe.epubcheck.api.MasterReport;
import com.adobe.epubcheck.messages.Message;
import com.adobe.epubcheck.messages.Severity;
import com.adobe.epubcheck.util.FeatureEnum;
import java.io.BufferedReader;
import java.io.File;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.io.OutputStream;

public class EpubcheckCounts {
    static class Counts extends MasterReport {
        int errors;
        int warnings;

        @Override
        public void message(Message message, EPUBLocation location, Object... arguments) {
            Severity severity = message.getSeverity();
            if (severity == Severity.ERROR || severity == Severity.FATAL)
                errors++;
            else if (severity == Severity.WARNING)
                warnings++;
        }

        @Override
        public void info(String resource, FeatureEnum feature, String value) {}

        @Override
        public int generate() { return 0; }

        @Override
        public void initialize() {}
    }

    public static void main(String[] arguments) throws Exception {
        PrintStream answers = System.out;
        // epubcheck's own chatter would mix with the answers.
        PrintStream silent = new PrintStream(OutputStream.nullOutputStream());
        System.setOut(silent);
        System.setErr(silent);
        BufferedReader books = new BufferedReader(new InputStreamReader(System.in, "UTF-8"));
        for (String book; (book = books.readLine()) != null;) {
            String answer;
            try {
                Counts counts = new Counts();
                new EpubCheck(new File(book), counts).doValidate();
                answer = counts.errors + " " + counts.warnings;
            } catch (Throwable failure) {
                answer = "- -";
            }
            answers.println(answer);
            answers.flush();
        }
    }
}
