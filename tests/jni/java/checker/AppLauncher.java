import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;

// Starts the activity stand-in from a class loader of its own, as Android
// starts an app from the app's loader: the system class loader then does not
// see the app's classes, so a FindClass from a native thread fails there too.
//
// usage: AppLauncher APP_CLASSPATH ARGS...
public final class AppLauncher {
    public static void main(String[] args) throws Exception {
        String[] entries = args[0].split(File.pathSeparator);
        URL[] urls = new URL[entries.length];
        for (int i = 0; i < entries.length; i++) urls[i] = new File(entries[i]).toURI().toURL();
        try (URLClassLoader app = new URLClassLoader(urls, ClassLoader.getPlatformClassLoader())) {
            Class<?> activity = app.loadClass("com.studio.hiddenobjects.AppActivity");
            String[] rest = Arrays.copyOfRange(args, 1, args.length);
            activity.getMethod("main", String[].class).invoke(null, (Object) rest);
        }
    }
}
