import java.io.File;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;

// Runs the activity stand-in in a JVM of its own, with JNI checks on and from
// an app class loader (AppLauncher), and checks what it printed: the entry
// hook's log line, the advert calls that reached the ads class in order with
// the stages, and the ads log lines.
//
// usage: JniLaunchCheck CASE JAVA LIB_ANDROID LIB_DRIVER ACTIVITY_CLASSES [ADS_CLASSES]
public final class JniLaunchCheck {
    private static final String ADS = "com/studio/hiddenobjects/AdsBridge";

    private record Case(String name, List<String> stdout, List<String> adsLog) {}

    private static final List<Case> CASES = List.of(
        // The main menu's build asks for a banner at position 0, the level
        // selection's for an AdMob full-screen advert, its "more" button for a
        // Chartboost one; nothing is logged.
        new Case("ads_class",
            List.of("ads showBanner 0", "stage main-menu", "ads showAdmobFullScreen",
                "stage level-selection", "ads showChartboostFullScreen", "stage more-tapped",
                "end"),
            List.of()),
        // No ads class at all: each request logs one line and the game goes on.
        new Case("no_ads_class",
            List.of("stage main-menu", "stage level-selection", "stage more-tapped", "end"),
            List.of("W/ads: class " + ADS + " not found; showBanner(0) dropped",
                "W/ads: class " + ADS + " not found; showAdmobFullScreen() dropped",
                "W/ads: class " + ADS + " not found; showChartboostFullScreen() dropped")),
        // A banner that throws and a missing AdMob method: one line each, and
        // the next request still reaches Java.
        new Case("broken_ads_class",
            List.of("ads showBanner 0", "stage main-menu", "stage level-selection",
                "ads showChartboostFullScreen", "stage more-tapped", "end"),
            List.of("W/ads: " + ADS + ".showBanner(0) threw; cleared",
                "W/ads: static method " + ADS
                    + ".showAdmobFullScreen()V not found; showAdmobFullScreen() dropped")));

    private static final String HOOK_LINE =
        "D/main: Java_com_studio_hiddenobjects_AppActivity_nativeInit";
    private static final String LAUNCH_LINE = "D/hog: HINTS===1000000";

    private static final List<String> failures = new ArrayList<>();

    private static void check(boolean ok, String what) {
        if (!ok)
            failures.add(what);
    }

    public static void main(String[] args) throws Exception {
        Case c = CASES.stream()
                     .filter(k -> k.name().equals(args[0]))
                     .findFirst()
                     .orElseThrow(() -> new IllegalArgumentException("unknown case " + args[0]));
        String appClasspath = args[4] + (args.length > 5 ? File.pathSeparator + args[5] : "");
        File out = File.createTempFile("jni-stdout", ".txt");
        File err = File.createTempFile("jni-stderr", ".txt");
        out.deleteOnExit();
        err.deleteOnExit();
        String launcherClasspath = System.getProperty("java.class.path");
        Process p = new ProcessBuilder(args[1], "-Xcheck:jni", "-cp", launcherClasspath,
            "AppLauncher", appClasspath, args[2], args[3])
                        .redirectOutput(out)
                        .redirectError(err)
                        .start();
        int exit = p.waitFor();
        List<String> stdout = Files.readAllLines(out.toPath());
        List<String> stderr = Files.readAllLines(err.toPath());

        check(exit == 0, "the stand-in exits with 0, not " + exit);

        List<String> calls = new ArrayList<>();
        for (String line : stdout) {
            if (line.startsWith("ads ") || line.startsWith("stage ") || line.equals("end"))
                calls.add(line);
        }
        check(calls.equals(c.stdout()), "ads calls and stages " + c.stdout() + ", got " + calls);

        check(stderr.stream().filter(HOOK_LINE::equals).count() == 1,
            "one entry hook line \"" + HOOK_LINE + "\"");
        int hook = stderr.indexOf(HOOK_LINE);
        int launch = stderr.indexOf(LAUNCH_LINE);
        check(launch > hook && hook >= 0,
            "the entry hook's line before the launch's \"" + LAUNCH_LINE + "\"");

        List<String> adsLog = stderr.stream().filter(l -> l.matches("./ads: .*")).toList();
        check(adsLog.equals(c.adsLog()), "ads log " + c.adsLog() + ", got " + adsLog);

        // -Xcheck:jni reports misuse (a call with an exception pending, a
        // leaked local reference) as warnings, and aborts on the worst; an
        // exception left pending shows when its thread is detached.
        for (List<String> stream : List.of(stdout, stderr)) {
            for (String line : stream) {
                check(!line.contains("WARNING in native method") && !line.contains("FATAL ERROR")
                        && !line.startsWith("Exception in thread"),
                    "no JNI check report or uncaught exception, got: " + line);
            }
        }

        if (failures.isEmpty()) {
            System.out.println(c.name() + ": passed");
            return;
        }
        System.out.println(c.name() + ": FAILED");
        for (String f : failures) System.out.println("  expected " + f);
        System.out.println("-- stdout of the stand-in");
        stdout.forEach(System.out::println);
        System.out.println("-- stderr of the stand-in");
        stderr.forEach(System.out::println);
        System.exit(1);
    }
}
